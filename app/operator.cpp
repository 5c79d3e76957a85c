/*
 * Holds one process-wide operator record, created on first use.
 */
#include "app/operator.h"

namespace rv {

Toperator& currentOperator()
{
    static Toperator op;
    return op;
}

} // namespace rv
