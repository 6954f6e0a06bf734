#include "WindEnergy.h"

#include <string>

#include "NumberText.h"
#include "SixByteReal.h"

namespace eolica {

void Button1Click(CalculatorWindow& window) {
    if (window.Edit1Text().empty()) {
        window.ShowWarning(std::string(kWarningEmpty));
        return;
    }
    const ReadResult read = ReadNumber(window.Edit1Text());
    // Stored before the code is looked at: a malformed text's partial value
    // can still overflow the storage format.
    SixByteReal speed = FromExtended(read.value);
    if (read.code != 0) {
        window.ShowWarning(std::string(kWarningMalformed));
        return;
    }
    speed = FromExtended(Multiply(ToExtended(speed), SpeedToMetresPerSecond));

    const Extended s = ToExtended(speed);
    const Extended cube = Multiply(s, Multiply(s, s));
    SixByteReal result = FromExtended(Multiply(cube, PowerCoefficient));
    window.SetEdit2Text(WriteFixed(ToExtended(result), 2));

    result = FromExtended(Multiply(ToExtended(result), Extended::FromUnsigned(24)));
    window.SetEdit3Text(WriteFixed(ToExtended(result), 2));

    result = FromExtended(Multiply(ToExtended(result), Extended::FromUnsigned(365)));
    window.SetEdit4Text(WriteFixed(ToExtended(result), 2));
}

}  // namespace eolica
