#include "online/access_registry.h"

int main()
{
    return 0;
}
