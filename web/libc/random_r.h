// glibc's reentrant interface to its random() generator, which the browser
// build supplies itself (random.cpp): the tests that check rand() against
// glibc's sequence use it as they do on the desktop.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {

struct random_data {
    int32_t* fptr;  // the front and rear taps of the additive generator
    int32_t* rptr;
    int32_t* state;  // the table after its first word (type and place)
    int rand_type;
    int rand_deg;
    int rand_sep;
    int32_t* end_ptr;
};

// The next number in 0..2^31-1 into *result; 0, or -1 without a table.
int random_r(random_data* buf, int32_t* result);
// Seeds the table in use (0 seeds as 1); 0, or -1 without a table.
int srandom_r(unsigned int seed, random_data* buf);
// Makes statebuf (8 bytes or more; its size picks the generator) the table
// and seeds it; 0, or -1 with errno EINVAL when it is too small.
int initstate_r(unsigned int seed, char* statebuf, size_t statelen, random_data* buf);
// Goes on from a table that initstate_r or setstate_r left (its first word
// tells its type and place); 0, or -1 with errno EINVAL.
int setstate_r(char* statebuf, random_data* buf);

}
