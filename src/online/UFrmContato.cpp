#include "online/UFrmContato.h"
