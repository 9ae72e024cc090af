// The string type and the exception class of the toolkit.
#pragma once

#include <exception>
#include <string>

// Texts are UTF-8; the 8-bit texts from the cameras are shown as they are.
using String = std::string;

// The toolkit's exception class: what handlers throw and what the exception dialog shows.
class Exception : public std::exception {
 public:
  explicit Exception(String message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }

  String Message;
};
