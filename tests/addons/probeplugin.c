/* A plugin for the tests, built in variants (PROBE_*). HandleData does what
 * the first line of the whole text says. */
#include "velmora_plugin.h"

#include <stdlib.h>
#include <string.h>

/* Exports up to three plugin entry points by their plain C names, visible even where the build
   hides symbols by default. The caption and the info strings are fixed, with variants chosen when
   it is built. HandleData compares the start of the text with a list of commands and answers each
   with its own mix of return value and replaced pointers. Every string handed out is a literal, a
   static buffer or a pointer the caller passed in, so there is nothing to free. */
#define EXPORT __attribute__((visibility("default")))

EXPORT const char *GetMenuCaption(void) {
#if defined(PROBE_NULL_CAPTION)
    return NULL;
#elif defined(PROBE_HUGE_CAPTION)
    static char big[1024 * 1024 + 1];
    /* Static storage starts as zeros, so the untouched last byte ends a string of exactly 1024 *
       1024 characters. */
    memset(big, 'x', sizeof big - 1);
    return big;
#else
    return "Probe & Co \xCF\xF0\xEE\xE1\xE0"; /* "Проба" in Windows-1251 */
#endif
}

EXPORT int GetPluginInfo(VelmoraWindow owner, const char **a, const char **b, const char **c, const char **d,
                         const char **e, const char **f) {
    (void)owner;
#ifdef PROBE_SILENT_INFO
    (void)a, (void)b, (void)c, (void)d, (void)e, (void)f;
    return 1;
#else
    *a = "one";
    *b = "two";
    (void)c; /* left null: shown as empty */
    *d = "four";
    *e = "five";
    *f = "\xF8\xE5\xF1\xF2\xFC"; /* "шесть" */
    return 0;
#endif
}

#ifndef PROBE_NO_HANDLE
static int is(const char *text, const char *command) {
    size_t n = strlen(command);
    /* "keep1\r\nabc" matches "keep1"; "keep12" does not, nor does a line ended by LF alone. */
    return strncmp(text, command, n) == 0 && (text[n] == '\0' || text[n] == '\r');
}

EXPORT int HandleData(VelmoraWindow owner, const char *libraryPath, const char **selection, const char **text,
                      const char **message) {
    static char out[256];
    const char *command = *text;
    if (!owner || !libraryPath || !*selection || !*text || *message) return 0;
    if (is(command, "ret3")) return 3;
    if (is(command, "keep1")) return 1;
    if (is(command, "null1")) {
        *selection = NULL;
        return 1;
    }
    if (is(command, "null2")) {
        *text = NULL;
        return 2;
    }
    if (is(command, "err")) {
        *message = "Broken \xEF\xEB\xE0\xE3\xE8\xED"; /* "плагин" */
        return 0;
    }
    if (is(command, "errnull")) return 0;
    if (is(command, "path")) {
        *message = libraryPath;
        return 0;
    }
    if (is(command, "whole")) {
        *text = "new\r\n\xEF\xEE\xEB\xED\xFB\xE9 text"; /* "полный" */
        return 2;
    }
    if (is(command, "wrap")) {
        /* "[" selection "]", or "[empty]" for an empty selection */
        if (**selection == '\0') {
            *selection = "[empty]";
        } else {
            out[0] = '[';
            /* strncpy adds no zero when it fills its count. A long selection takes out[1] to
               out[253], the zero goes to out[254], and strcat then puts "]" at 254 and the final
               zero at 255. */
            strncpy(out + 1, *selection, sizeof out - 3);
            out[sizeof out - 2] = '\0';
            strcat(out, "]");
            *selection = out;
        }
        return 1;
    }
    return 4;
}
#endif
