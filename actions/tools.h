// Path, command-line and shell-link helpers shared by the settings program and the executor.
#pragma once

#include <windows.h>
