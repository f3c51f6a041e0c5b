/*
 * Storage for the shell's two globals, each starting false or zero.
 */
#include "app/app_state.h"

bool CloseRequested = false;
std::uint32_t StartTick = 0;
