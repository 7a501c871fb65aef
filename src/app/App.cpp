#include "app/App.h"

namespace dl {
int runApp(int, char**) { return 0; }
}
