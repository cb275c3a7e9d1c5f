#include "core/carry_over.h"

#include <gtest/gtest.h>
