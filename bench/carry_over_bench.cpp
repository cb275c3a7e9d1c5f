#include "core/carry_over.h"

int main()
{
    return 0;
}
