// vantor-cli report: placeholder until the fixed reports land.
#include "cli/cli_args.h"
namespace vantor::cli {
int RunReport(int, char**) { return Fail("report: not yet"); }
}
