/*
 * Copies another icon's file name and index, leaving this icon's image.
 */
#include "shell/kelfileicon.h"

namespace quarrix {

void TKelFileIcon::Assign(const TKelFileIcon &source)
{
    m_iconFileName = source.m_iconFileName;
    m_iconIndex = source.m_iconIndex;
}

} // namespace quarrix
