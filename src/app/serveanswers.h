#pragma once

#include "app/programoptions.h"

// The answer page without windows: --serve runs the server until SIGTERM or
// SIGINT; --link makes a link for a registered subject and prints it.
int ServeAnswers(const ProgramOptions &options);
int MakeAnswerLink(const ProgramOptions &options);
