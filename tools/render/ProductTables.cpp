#include "tools/render/ProductTables.h"

#include "editor/MXQuarvelEditor.h"
#include "platform/vst2/VstStrings.h"
#include "shell/COpcodesBasis.h"
#include "shell/MXQuarvelPlugIn.h"

#include <stdexcept>

namespace quarvelrender {

namespace {

// The product's effect as the module makes it, without a host; it also reads the whole
// name field of a program, of which hosts get only the first characters.
class ProductEffect : public MXQuarvelPlugIn {
public:
    ProductEffect() : MXQuarvelPlugIn(nullptr, &createProductEditor) { initInstance(); }

    int programCount() const { return m_nNumPrograms; }
    std::string programName(int program) const {
        const char* field = reinterpret_cast<const char*>(m_ppPrograms[program][m_nNumProgramParams]);
        return std::string(field, vst2::boundedLength(field, static_cast<std::size_t>(m_nProgramNameSize)));
    }
};

// Without the description the table keeps unnamed default records, whose values mean
// nothing: a build fault, not a user's.
void requireDescription(const COpcodesBasis* table) {
    if (table == nullptr || table->getCount() <= kFormantParameter)
        throw std::logic_error("the product's parameter table lacks parameters");
    for (int k = 0; k < table->getCount(); ++k)
        if (table->getRecord(k)->m_szName[0] == '\0')
            throw std::logic_error("the renderer was built without the product's description");
}

struct Tables {
    std::vector<ParameterRange> ranges;  // by parameter index
    std::vector<FactoryProgram> programs;
    int version = 0;
};

Tables readTables() {
    ProductEffect product;
    COpcodesBasis* table = product.getParameters();
    requireDescription(table);
    Tables tables;
    for (int k = 0; k < table->getCount(); ++k)
        tables.ranges.push_back(ParameterRange{table->getRecord(k)->m_fMin, table->getRecord(k)->m_fMax});
    for (int p = 0; p < product.programCount(); ++p) {
        // Loaded as a host's program change loads it: the normalised values snapped to the
        // parameters' steps.
        product.setProgram(p);
        tables.programs.push_back(FactoryProgram{product.programName(p), table->getValue(kPitchParameter),
                                                 table->getValue(kFineTuneParameter),
                                                 table->getValue(kFormantParameter) > 0.5f});
    }
    tables.version = product.getAeffect()->version;
    return tables;
}

const Tables& tables() {
    static const Tables read = readTables();
    return read;
}

}  // namespace

ParameterRange parameterRange(ProductParameter parameter) {
    return tables().ranges[static_cast<std::size_t>(parameter)];
}

const std::vector<FactoryProgram>& productPrograms() { return tables().programs; }

int pluginVersion() { return tables().version; }

}  // namespace quarvelrender
