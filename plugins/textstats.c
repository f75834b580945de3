/* Text Statistics: the lines, words and characters of the whole text, shown
 * in the editor's message box. Words are runs of letters (Latin and
 * Windows-1251 Cyrillic) and digits. */
#include "velmora_plugin.h"

#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static char report[160];

static int isWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8
           || c == 0xB8;
}

EXPORT const char *GetMenuCaption(void) { return "Text Statistics"; }

EXPORT int GetPluginInfo(VelmoraWindow owner, const char **info1, const char **info2, const char **info3,
                         const char **info4, const char **info5, const char **info6) {
    (void)owner;
    (void)info4;
    (void)info5;
    (void)info6;
    *info1 = "Text Statistics 1.0";
    *info2 = "Counts the lines, words and characters of the whole text.";
    *info3 = "An example plugin of Velmora.";
    return 0;
}

EXPORT int HandleData(VelmoraWindow owner, const char *libraryPath, const char **selection, const char **text,
                      const char **message) {
    (void)owner;
    (void)libraryPath;
    (void)selection;
    const unsigned char *p = (const unsigned char *)*text;
    unsigned long lines = *p ? 1 : 0, words = 0, characters = 0;
    int inWord = 0;
    for (; *p; ++p) {
        if (p[0] == '\r' && p[1] == '\n') {
            ++lines;
            ++p;
            inWord = 0;
            continue;
        }
        ++characters;
        const int word = isWordByte(*p);
        if (word && !inWord) ++words;
        inWord = word;
    }
    snprintf(report, sizeof report, "Lines: %lu\r\nWords: %lu\r\nCharacters: %lu", lines, words, characters);
    *message = report;
    return VELMORA_PLUGIN_ERROR; /* the one result that shows a message */
}
