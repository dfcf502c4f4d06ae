/*
 * Passes the arguments on unchanged; what RunCommandLine returns becomes the process exit code.
 */
#include "app/cli.h"

int main(int argc, char** argv) { return app::RunCommandLine(argc, argv); }
