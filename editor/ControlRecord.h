/*
 * Carries one control's settings to the view builders, which read its texts and numbers and write
 * m_bNormalized and, for meters, m_bPolled back into it. A default of -1 means none, as for the
 * parameter and the container.
 */
#pragma once
// One control of the description's template; plain data, copied whole.

#include <type_traits>

struct ControlRecord {
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nTag = 0;
    int m_nParameter = -1;
    int m_nBackground = -1;
    int m_nHandle = -1;
    int m_nHandleOver = -1;
    int m_nBackgroundOver = -1;
    int m_nGroupIndex = -1;
    int m_nFontSize = -1;
    int m_nContainer = -1;
    int m_nDrawMode = 0;
    int m_nToolTipWidth = 0;
    int m_nToolTipHeight = 0;
    float m_fAlpha = 0.0f;
    float m_fBase = 2.0f;
    char m_szGroup[64] = {};
    char m_szName[64] = {};
    char m_szType[64] = {};
    char m_szStyle[64] = {};
    char m_szButtonText[64] = {};
    char m_szToolTip[255] = {};
    char m_szFgColor[32] = {};
    char m_szBgColor[32] = {};
    bool m_bNormalized = false;
    bool m_bPolled = false;
    bool m_bHasToolTip = false;
};

// Fixed character arrays keep this true; a std::string member would stop the build here.
static_assert(std::is_trivially_copyable<ControlRecord>::value, "copied whole");
