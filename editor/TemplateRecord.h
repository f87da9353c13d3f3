#pragma once

#include <string>

// One template of the description; kept only to recognise names already seen.
struct TemplateRecord {
    std::string m_sName;
    std::string m_sBackground;
    int m_nId = 0;
};
