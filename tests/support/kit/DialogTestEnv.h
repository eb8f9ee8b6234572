// The dialog tests' application: the kit's test application with the
// program's named-id table and its tooltip factory.
#pragma once

#include "platform/kit/SApplication.h"

namespace dialogtest {

kit::SApplication& App();

}  // namespace dialogtest
