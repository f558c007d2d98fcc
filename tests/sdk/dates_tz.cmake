# The date conversion suite once more in each zone whose rules matter: no
# offset, west and east of Greenwich, a half-hour offset, a zone that keeps
# daylight-saving time at the 2038 limit (its correction is not 0), and a
# zone that keeps daylight-saving time all year (the standard-offset search
# must give up); Kathmandu (+5:30 to +5:45 in 1986), Casablanca (daylight
# saving suspended in Ramadan) and Chatham (+12:45/+13:45) catch offsets
# taken from the wrong moment. The zone data comes from the tzdata package
# (scripts/deps).
# On Windows the C run-time takes TZ only as a name, the hours west of UTC
# and a daylight name (US rules): zones of that form stand in.
if(WIN32)
  set(ZDZ_DATE_ZONES UTC0 EST5EDT CET-1CEST IST-5:30 PST8PDT NPT-5:45)
else()
  set(ZDZ_DATE_ZONES UTC America/New_York Europe/Berlin Asia/Kolkata Australia/Sydney
                     Asia/Kathmandu Africa/Casablanca Pacific/Chatham "XST-1XDT-2,0/0,J365/26")
endif()
if(TARGET sdk_tests)
  foreach(zone IN LISTS ZDZ_DATE_ZONES)
    string(MAKE_C_IDENTIFIER "${zone}" zone_id)
    add_test(NAME sdk.dates_tz.${zone_id} COMMAND sdk_tests --gtest_filter=DateConvert.*)
    set_tests_properties(sdk.dates_tz.${zone_id} PROPERTIES LABELS sdk ENVIRONMENT "TZ=${zone}")
  endforeach()
endif()
