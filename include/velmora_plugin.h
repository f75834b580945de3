/* The plugin interface of Velmora.
 *
 * A plugin is a shared object ending in ".so" (lower case) in the "plugins"
 * folder of the program folder or in a subfolder of it; subfolders become
 * submenus. It exports the three functions below with C linkage and the
 * platform's ordinary C calling convention. The editor loads the library for
 * each use (listing, caption, run, information) and unloads it at once.
 *
 * Strings are zero-terminated single-byte text in Windows-1251; lines are
 * joined by CR LF with no break after the last line. A character that
 * Windows-1251 lacks reaches the plugin as '?'.
 *
 * Ownership: strings the editor passes in belong to the editor and stay valid
 * for the duration of the call; do not free or change them. To answer, store
 * in the given address a pointer to a string of your own. The editor copies
 * every returned string before it unloads the library and never frees it, so
 * a static buffer (or one freed at the next call) is enough.
 */
#ifndef VELMORA_PLUGIN_H
#define VELMORA_PLUGIN_H

#ifdef __cplusplus
extern "C" {
#endif

/* The owner window: an opaque pointer-sized value, only to be passed back. */
typedef void *VelmoraWindow;

/* Results of HandleData. Any other value leaves the document unchanged. */
enum {
    VELMORA_PLUGIN_ERROR = 0,             /* show *message as an error */
    VELMORA_PLUGIN_REPLACE_SELECTION = 1, /* the selection becomes *selection */
    VELMORA_PLUGIN_REPLACE_TEXT = 2       /* the whole text becomes *text */
};

/* The caption of the plugin's entries in the menus. */
const char *GetMenuCaption(void);

/* Information about the plugin. Each of the six pointers is preset to NULL;
 * set any of them to a text. Return 0 to have the editor show the six texts
 * (NULL counting as empty) in a box captioned "About plugin"; any other value
 * shows nothing. */
int GetPluginInfo(VelmoraWindow owner, const char **info1, const char **info2, const char **info3, const char **info4,
                  const char **info5, const char **info6);

/* Runs the plugin on the active document. `libraryPath`: the full path of
 * this library. `*selection`: the selected text (empty, never NULL, when
 * nothing is selected); `*text`: the whole text; `*message`: NULL. Leave a
 * pointer as it is to keep the editor's text. Return 0 with *message set to
 * report an error, 1 to replace the selection with *selection, 2 to replace
 * the whole text with *text. */
int HandleData(VelmoraWindow owner, const char *libraryPath, const char **selection, const char **text,
               const char **message);

#ifdef __cplusplus
}
#endif

#endif
