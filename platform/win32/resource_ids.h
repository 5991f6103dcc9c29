// Identifiers shared by zumiras.rc and the code that loads its resources.
#pragma once

// The application icon; the lowest icon id, so Explorer shows it for the file.
#define ZUMIRAS_ICON_ID 1
