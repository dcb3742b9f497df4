#pragma once
// The usage guide shown on the page "帮助".
extern const char* const kHelpText;
