#pragma once

#include <string>

// One bitmap resource that the description lists.
struct ResourceRecord {
    std::string m_sName;
    std::string m_sPath;
    std::string m_sType;
    int m_nId = -1;
};
