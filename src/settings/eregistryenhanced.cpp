#include "settings/eregistryenhanced.h"

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

std::atomic<TLangType> g_messageLanguage{ltEnglish};

} // namespace

void ERegistryEnhanced::SetMessageLanguage(TLangType language)
{
    g_messageLanguage = language;
}

ERegistryEnhanced ERegistryEnhanced::UnknownDataType()
{
    return ERegistryEnhanced(g_messageLanguage == ltFrench ? u"Type de donn\u00e9e inconnu."_s
                                                           : u"Unknown data type."_s);
}

ERegistryEnhanced ERegistryEnhanced::CantOpenFile()
{
    return ERegistryEnhanced(g_messageLanguage == ltFrench ? u"Impossible d'ouvrir le fichier."_s
                                                           : u"Can't open file."_s);
}

} // namespace quarrix
