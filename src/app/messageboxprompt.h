#pragma once

// The window's questions are message boxes of the prompt interface's widget face.
#include "core/widgets/messageboxprompt.h"
