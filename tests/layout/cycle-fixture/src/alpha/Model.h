#pragma once
#include "beta/ui/Panel.h"
