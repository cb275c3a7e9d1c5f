#include "online/http_client.h"
