/* Sort Lines: sorts the selected lines, or all lines when nothing is
 * selected, in the order of their Windows-1251 bytes (which puts Cyrillic
 * letters in alphabetical order, Ё and ё apart). */
#include "velmora_plugin.h"

#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static char *result; /* the last answer, freed at the next call */

/* The editor unloads the library after each call: the answer goes with it. */
__attribute__((destructor)) static void releaseResult(void) {
    free(result);
    result = NULL;
}

static int compareLines(const void *a, const void *b) {
    return strcmp(*(const char *const *)a, *(const char *const *)b);
}

/* The lines of `text` (joined by CR LF) sorted, joined again; NULL when
 * memory runs out. */
static char *sortedLines(const char *text) {
    size_t length = strlen(text), count = 1;
    for (const char *p = text; (p = strstr(p, "\r\n")) != NULL; p += 2) ++count;
    char *copy = malloc(length + 1);
    const char **lines = malloc(count * sizeof *lines);
    char *out = malloc(length + 1);
    if (!copy || !lines || !out) {
        free(copy);
        free(lines);
        free(out);
        return NULL;
    }
    memcpy(copy, text, length + 1);
    size_t n = 0;
    for (char *line = copy;;) {
        lines[n++] = line;
        char *end = strstr(line, "\r\n");
        if (!end) break;
        *end = '\0';
        line = end + 2;
    }
    qsort(lines, n, sizeof *lines, compareLines);
    char *p = out;
    for (size_t i = 0; i < n; ++i) {
        size_t l = strlen(lines[i]);
        memcpy(p, lines[i], l);
        p += l;
        if (i + 1 < n) {
            memcpy(p, "\r\n", 2);
            p += 2;
        }
    }
    *p = '\0';
    free(copy);
    free(lines);
    return out;
}

EXPORT const char *GetMenuCaption(void) { return "Sort Lines"; }

EXPORT int GetPluginInfo(VelmoraWindow owner, const char **info1, const char **info2, const char **info3,
                         const char **info4, const char **info5, const char **info6) {
    (void)owner;
    (void)info5;
    (void)info6;
    *info1 = "Sort Lines 1.0";
    *info2 = "Sorts the selected lines, or all lines when nothing is selected.";
    *info3 = "An example plugin of Velmora.";
    *info4 = "Public domain.";
    return 0;
}

EXPORT int HandleData(VelmoraWindow owner, const char *libraryPath, const char **selection, const char **text,
                      const char **message) {
    (void)owner;
    (void)libraryPath;
    const int wholeText = **selection == '\0';
    free(result);
    result = sortedLines(wholeText ? *text : *selection);
    if (!result) {
        *message = "Not enough memory to sort the lines.";
        return VELMORA_PLUGIN_ERROR;
    }
    if (wholeText) {
        *text = result;
        return VELMORA_PLUGIN_REPLACE_TEXT;
    }
    *selection = result;
    return VELMORA_PLUGIN_REPLACE_SELECTION;
}
