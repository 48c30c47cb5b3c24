// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/AnkiLibraries.h"

#include "runtime/Errors.h"

namespace quenlark::anki {

// Wraps the given reason in a PackageDamaged error and throws it; control never returns to
// callers.
void Damaged(std::string detail)
{
    TErrorData data;
    data.Detail = std::move(detail);
    throw Error(TErrorKind::PackageDamaged, std::move(data));
}

} // namespace quenlark::anki
