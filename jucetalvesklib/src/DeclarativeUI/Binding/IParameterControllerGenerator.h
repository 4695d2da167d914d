#pragma once
// The generator interface lives beside the build context that holds it.
#include "jucetalvesklib/src/DeclarativeUI/IParameterControllerGenerator.h"
