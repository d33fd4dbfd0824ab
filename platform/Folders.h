#pragma once

#include "platform/CString.h"

// Where the program's files live. Every folder path ends with "/".

// The program folder: where the program reads its data from (or the one set
// with SetAppDirectory, --app-dir).
CString GetAppDirectory();
void SetAppDirectory(const CString& folder);

// The program folder of an executable in executableFolder. Built, the data
// lies beside the executable; installed, the executable lies below lib/ and
// the data below share/, at dataFromProgram (a relative path) from it. The
// executable's own folder counts as the data folder while it holds
// "english.lng".
CString ProgramDataFolder(const CString& executableFolder, const char* dataFromProgram);

// $XDG_DATA_HOME/jadewick/ (fallback ~/.local/share/jadewick/), created on first
// use: the saved game and the score file live here, and the catalogues walk it
// after the program folder.
CString GetUserDataDirectory();

// $XDG_CONFIG_HOME/jadewick/ (fallback ~/.config/jadewick/): the settings store.
// Not created here; the store creates it when it first writes.
CString GetUserConfigDirectory();

// $XDG_CACHE_HOME/jadewick/ (fallback ~/.cache/jadewick/): what can be made
// again when lost. Not created here.
CString GetUserCacheDirectory();

// $XDG_RUNTIME_DIR (fallback: the user's cache folder) for the instance lock.
CString GetUserRuntimeDirectory();
// Where the instance lock goes when the runtime folder cannot hold it: a
// folder of the user's own below the temporary folder ($TMPDIR, else /tmp),
// "jadewick-UID/". Not created here.
CString GetPrivateRuntimeDirectory();
