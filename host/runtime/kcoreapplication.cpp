#include "kcoreapplication.h"

namespace {
KAppTranslators *g_translator = nullptr;
}

KAppTranslators *KCoreApplication::translator()
{
    return g_translator;
}

void KCoreApplication::setTranslator(KAppTranslators *translator)
{
    g_translator = translator;
}
