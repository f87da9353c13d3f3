/*
 * Sets up the parameter table as a COpcodesBasis with three records.
 */
#include "shell/MXQuarvelOpcodes.h"

MXQuarvelOpcodes::MXQuarvelOpcodes() : COpcodesBasis(3) {}

MXQuarvelOpcodes::~MXQuarvelOpcodes() = default;
