/*
 * Passes the command line and standard streams to RunTavrtool, returning its status.
 */
#include "tools/tavrtool/tavrtool.h"

int main(int argc, char** argv) {
  return RunTavrtool(argc, argv, stdout, stderr);
}
