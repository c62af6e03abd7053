#pragma once
#include "alpha/Model.h"
