#pragma once
// Random parts of file names that nobody can guess.
#include <string>

// `count` letters and digits drawn from the system's random source.
std::string randomLetters(int count);
