#include "core/backup.h"

#include <gtest/gtest.h>
