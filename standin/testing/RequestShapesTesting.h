// What tests may do to the stand-ins' judgement of request shapes (standin/RequestShapes.h).
#pragma once
#include "standin/RequestShapes.h"

namespace standin {

class RequestShapesTesting {
 public:
  // While one lives, no request is judged by its shape: for a test of a route's own handling that
  // speaks to it with requests of its own making (the form of a GET method, fields in a test's
  // order), not in the client's shapes. The client's requests are judged in every other test.
  class Unjudged {
   public:
    Unjudged() { ++RequestShapes::unjudged_; }
    ~Unjudged() { --RequestShapes::unjudged_; }
    Unjudged(const Unjudged&) = delete;
    Unjudged& operator=(const Unjudged&) = delete;
  };
};

}  // namespace standin
