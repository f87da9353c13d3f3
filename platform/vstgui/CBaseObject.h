/*
 * Counts references: an object starts with one for its creator, and the forget that reaches zero
 * deletes it, so it must live on the heap.
 */
#pragma once

namespace VSTGUI {

class CBaseObject {
public:
    CBaseObject() = default;
    // The count belongs to the object, not its value: a copy starts at 1 and assignment leaves it
    // alone.
    CBaseObject(const CBaseObject&) {}
    CBaseObject& operator=(const CBaseObject&) { return *this; }
    virtual ~CBaseObject() = default;

    virtual void remember() { ++m_nNbReference; }
    virtual void forget() {
        if (m_nNbReference > 0 && --m_nNbReference == 0) delete this;
    }
    long getNbReference() const { return m_nNbReference; }

private:
    long m_nNbReference = 1;
};

}  // namespace VSTGUI
