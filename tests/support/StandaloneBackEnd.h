// A back end held on its own, outside the facade. The back ends have virtual operations but no
// virtual destructor (the facade is never deleted through a base); final says this object is
// destroyed as exactly what it is.
#pragma once

template <typename BackEnd>
class StandaloneBackEnd final : public BackEnd {};
