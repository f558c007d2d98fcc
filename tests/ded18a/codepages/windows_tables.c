/* windows_tables.c - prints Windows' own tables of single-byte code pages,
   for checksums.py. For each page named on the command line: every byte as
   MultiByteToWideChar reads it, then every BMP character that
   WideCharToMultiByte writes without best fit and without the default
   character, with its bytes.

     x86_64-w64-mingw32-gcc -O2 -o windows_tables.exe windows_tables.c
     wine windows_tables.exe 437 1252 ... > windows_tables.txt            */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    for (int a = 1; a < argc; ++a) {
        UINT cp = (UINT)atoi(argv[a]);
        CPINFO info;
        if (!GetCPInfo(cp, &info)) {
            printf("page %u missing\n", cp);
            continue;
        }
        printf("page %u\n", cp);
        for (int b = 0; b < 256; ++b) {
            char in = (char)b;
            WCHAR w[4] = {0};
            int n = MultiByteToWideChar(cp, 0, &in, 1, w, 4);
            printf("d %02x %04x\n", b, n == 1 ? w[0] : 0xFFFD);
        }
        for (unsigned c = 1; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            WCHAR w = (WCHAR)c;
            char out[8];
            BOOL used = FALSE;
            int n = WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, &w, 1, out, 8, NULL, &used);
            if (n == 1 && !used)
                printf("e %04x %02x\n", c, (unsigned char)out[0]);
        }
    }
    return 0;
}
