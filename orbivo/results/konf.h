#pragma once
#include "shell/tform1.h"

// konf.dat, the settings file: five preference lines, then one registered user per line.
namespace Konf {
// Reads the settings at start-up; a missing file gives the defaults.
void readAtStartup(Settings *settings);
} // namespace Konf
