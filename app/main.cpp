/*
 * Hands argc and argv to rv::runProgram and returns its exit code.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return rv::runProgram(argc, argv); }
