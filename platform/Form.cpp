// The window's default texts, shared by the window, the batch tool and the tests.
#include "platform/Form.h"

namespace orbitscope {

FormInputs DefaultFormInputs() {
    // Edit1 ... Edit11 in order.
    return FormInputs{
        {"0,5", "0,6", "-5", "1", "-5", "1", "0,000000001", "0,0000000000001", "0,25", "5", "5"}};
}

}  // namespace orbitscope
