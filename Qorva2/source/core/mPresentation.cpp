// The presentation in place in the process (mPresentation.h).
#include "mPresentation.h"

namespace Qor {

namespace {

// Makes nothing: a program of the base alone shows and plays nothing.
class headlessPresentation final : public mPresentation {};

headlessPresentation headless;
mPresentation* inPlace = nullptr;

} // namespace

mPresentation& mPresentation::current()
{
    return inPlace ? *inPlace : headless;
}

void mPresentation::install(mPresentation* presentation)
{
    inPlace = presentation;
}

} // namespace Qor
