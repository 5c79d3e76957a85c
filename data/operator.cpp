/*
 * Keeps the single logged-in operator, created on first use and shared.
 */
#include "data/operator.h"

namespace rv {

Operator& currentOperator()
{
    static Operator op;
    return op;
}

} // namespace rv
