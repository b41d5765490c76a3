// Must not compile: the map-test engine may not reach the windows above it.
#include "shell/mainwindow.h"
