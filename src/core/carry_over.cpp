#include "core/carry_over.h"
