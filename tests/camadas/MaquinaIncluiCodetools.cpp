// The machine layer lies below the code tools: this include must not be found, and the test
// that builds this file expects the build to fail.
#include "codetools/Numeros.h"
