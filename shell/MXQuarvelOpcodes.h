#pragma once
// The product's parameter table: three records (pitch, fine tune, formant preservation).

#include "shell/COpcodesBasis.h"

class MXQuarvelOpcodes : public COpcodesBasis {
public:
    MXQuarvelOpcodes();
    ~MXQuarvelOpcodes() override;
};
