// Compiled only by the layer tests, on the include path of a layer below
// app: this include must be refused.
#include "app/startup/AppStartup.h"
