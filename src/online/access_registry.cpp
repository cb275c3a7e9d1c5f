#include "online/access_registry.h"
