#include "core/backup.h"

int main()
{
    return 0;
}
