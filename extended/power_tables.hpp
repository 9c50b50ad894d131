// SPDX-License-Identifier: MIT
// Written by tools/power_tables.py; do not edit.
#pragma once

#include "extended/extended_bits.hpp"

namespace orifice::detail {

// clang-format off
// A value held as hi + lo, hi rounded to 64 bits, lo the rest rounded.
struct ExtendedPair {
  ExtendedBits hi;
  ExtendedBits lo;
};

// log2(1 + j/64).
inline constexpr ExtendedPair kLog2OfPoint[64] = {
    {{0x0000000000000000ULL, 0x0000}, {0x0000000000000000ULL, 0x0000}},  // j = 0
    {{0xb73cb42e16914c53ULL, 0x3ff9}, {0xe27e211810af9461ULL, 0x3fb8}},  // j = 1
    {{0xb5d69bac77ec398aULL, 0x3ffa}, {0x9f90f69483ef6df4ULL, 0xbfb9}},  // j = 2
    {{0x8759c4fd14fcd59eULL, 0x3ffb}, {0xf74bab999217066cULL, 0x3fba}},  // j = 3
    {{0xb31fb7d64898b3e6ULL, 0x3ffb}, {0xc53826144575ac3dULL, 0x3fba}},  // j = 4
    {{0xde4212056d5dd31eULL, 0x3ffb}, {0xd3a591ae6854786aULL, 0xbfba}},  // j = 5
    {{0x8462c466d3cf1cb1ULL, 0x3ffc}, {0xf78dfa14aa5157aaULL, 0x3fba}},  // j = 6
    {{0x99574f13c570d0fbULL, 0x3ffc}, {0xe0d3f8a58b459b27ULL, 0xbfbb}},  // j = 7
    {{0xae00d1cfdeb43cfdULL, 0x3ffc}, {0xb120a068badd124fULL, 0x3fb3}},  // j = 8
    {{0xc2615e81781d97efULL, 0x3ffc}, {0xddb71189c56a8f08ULL, 0xbfbb}},  // j = 9
    {{0xd67af16da7649f7fULL, 0x3ffc}, {0x8f65e00c1b1a5a90ULL, 0x3fb8}},  // j = 10
    {{0xea4f726192cb7e48ULL, 0x3ffc}, {0xb4a9afdc5fabbe40ULL, 0xbfbb}},  // j = 11
    {{0xfde0b5c81340511dULL, 0x3ffc}, {0x8d998a784ef35f25ULL, 0x3fbb}},  // j = 12
    {{0x88983ed6985bae58ULL, 0x3ffd}, {0x9705a795a4e9fc1aULL, 0x3fbc}},  // j = 13
    {{0x92203d587039cc12ULL, 0x3ffd}, {0xb72974898077f77aULL, 0x3fbb}},  // j = 14
    {{0x9b892675266f66cdULL, 0x3ffd}, {0xecc9369f811b9e47ULL, 0xbfbc}},  // j = 15
    {{0xa4d3c25e68dc57f2ULL, 0x3ffd}, {0x92bf6ff4dafdb4ceULL, 0x3fbc}},  // j = 16
    {{0xae00d1cfdeb43cfdULL, 0x3ffd}, {0xb120a068badd124fULL, 0x3fb4}},  // j = 17
    {{0xb7110e6ce866f2bcULL, 0x3ffd}, {0xd520b44f703c4432ULL, 0x3fbc}},  // j = 18
    {{0xc0052b18b0e2a195ULL, 0x3ffd}, {0xeb609f4df7ac88d8ULL, 0x3fbc}},  // j = 19
    {{0xc8ddd448f8b845a6ULL, 0x3ffd}, {0xd4afa947963aa79fULL, 0xbfbc}},  // j = 20
    {{0xd19bb053fb0284ecULL, 0x3ffd}, {0xefca1a184e93808dULL, 0xbfba}},  // j = 21
    {{0xda3f5fb9c4150521ULL, 0x3ffd}, {0xb91070275d871524ULL, 0xbfbc}},  // j = 22
    {{0xe2c97d694adab3f4ULL, 0x3ffd}, {0x8d5a8886679d61fbULL, 0xbfb9}},  // j = 23
    {{0xeb3a9f01975077f2ULL, 0x3ffd}, {0xa0f337d555652818ULL, 0xbfb9}},  // j = 24
    {{0xf393550f3aa69063ULL, 0x3ffd}, {0xe61ed0b8eeccca86ULL, 0xbfbc}},  // j = 25
    {{0xfbd42b4658367671ULL, 0x3ffd}, {0xd9cfff75e149b953ULL, 0xbfbb}},  // j = 26
    {{0x81fed45cbccbf99dULL, 0x3ffe}, {0xbcb9bfa9852e0d35ULL, 0xbfbd}},  // j = 27
    {{0x86082806b1d532c4ULL, 0x3ffe}, {0x95d4a6d897785542ULL, 0x3fbb}},  // j = 28
    {{0x8a064fd50f2a1cf1ULL, 0x3ffe}, {0xa5ad5ce9fb5a7bb6ULL, 0xbfbd}},  // j = 29
    {{0x8df988f4ae806f1eULL, 0x3ffe}, {0xaec562332791fe38ULL, 0xbfbd}},  // j = 30
    {{0x91e20ea1393e4040ULL, 0x3ffe}, {0xecc61a98813bb230ULL, 0x3fbd}},  // j = 31
    {{0x95c01a39fbd687a0ULL, 0x3ffe}, {0xbfe9dbebf2e8a45eULL, 0xbfbd}},  // j = 32
    {{0x9993e355a4e53643ULL, 0x3ffe}, {0xb9205fa422021274ULL, 0x3fbd}},  // j = 33
    {{0x9d5d9fd5010b3666ULL, 0x3ffe}, {0xab240e904f96a11dULL, 0x3fbd}},  // j = 34
    {{0xa11d83f4c3554b38ULL, 0x3ffe}, {0xec3a295589b0c986ULL, 0x3fbc}},  // j = 35
    {{0xa4d3c25e68dc57f2ULL, 0x3ffe}, {0x92bf6ff4dafdb4ceULL, 0x3fbd}},  // j = 36
    {{0xa8808c384547c6efULL, 0x3ffe}, {0x949378b22691e28bULL, 0x3fbd}},  // j = 37
    {{0xac241134c4e99e1cULL, 0x3ffe}, {0xd8bd28d695c6112aULL, 0x3fbd}},  // j = 38
    {{0xafbe7fa0f04d75c6ULL, 0x3ffe}, {0xb1ac05ccd609a76cULL, 0x3fbd}},  // j = 39
    {{0xb35004723c465e69ULL, 0x3ffe}, {0xedb4390e5306a23cULL, 0x3fbd}},  // j = 40
    {{0xb6d8cb53b0ca4eccULL, 0x3ffe}, {0x83e072a57679e5a2ULL, 0xbfbb}},  // j = 41
    {{0xba58feb2703a9e37ULL, 0x3ffe}, {0xaf07fa2a1923a7afULL, 0x3fbc}},  // j = 42
    {{0xbdd0c7c9a817204fULL, 0x3ffe}, {0xab77f219c7ed02b7ULL, 0x3fbd}},  // j = 43
    {{0xc1404eadf38396dfULL, 0x3ffe}, {0xfef64f0f62e7b465ULL, 0xbfbb}},  // j = 44
    {{0xc4a7ba58377c5a03ULL, 0x3ffe}, {0xea2c7d91aac485f1ULL, 0x3fbd}},  // j = 45
    {{0xc80730b0001667f2ULL, 0x3ffe}, {0xfd4211f460a21f95ULL, 0x3fbb}},  // j = 46
    {{0xcb5ed69565afaf7fULL, 0x3ffe}, {0xc49153146df02e77ULL, 0x3fbd}},  // j = 47
    {{0xceaecfea80859b33ULL, 0x3ffe}, {0xab240e904f96a11dULL, 0x3fbc}},  // j = 48
    {{0xd1f73f9c70c0f684ULL, 0x3ffe}, {0xce5cabbd2d753d9bULL, 0xbfbc}},  // j = 49
    {{0xd53847ac00a69be7ULL, 0x3ffe}, {0xe41bca6ef95e64a4ULL, 0xbfba}},  // j = 50
    {{0xd8720935e6435ebdULL, 0x3ffe}, {0xdda9c36126b9df6fULL, 0x3fbc}},  // j = 51
    {{0xdba4a47aa996d25aULL, 0x3ffe}, {0xb71433638c6ece3eULL, 0x3fbd}},  // j = 52
    {{0xded038e633f36da9ULL, 0x3ffe}, {0x921f7ec992caa67fULL, 0xbfbd}},  // j = 53
    {{0xe1f4e5170d02a99bULL, 0x3ffe}, {0x98b4e49b7b0301f1ULL, 0x3fbd}},  // j = 54
    {{0xe512c6e54998b1b0ULL, 0x3ffe}, {0x8e379faa7c2fcf50ULL, 0xbfba}},  // j = 55
    {{0xe829fb693044b399ULL, 0x3ffe}, {0xed1447e30ad393eeULL, 0xbfbc}},  // j = 56
    {{0xeb3a9f01975077f2ULL, 0x3ffe}, {0xa0f337d555652818ULL, 0xbfba}},  // j = 57
    {{0xee44cd59ffab62f3ULL, 0x3ffe}, {0xe7575a886318ce7fULL, 0x3fbc}},  // j = 58
    {{0xf148a170700a00feULL, 0x3ffe}, {0xaab3038875950489ULL, 0xbfbc}},  // j = 59
    {{0xf446359b13539551ULL, 0x3ffe}, {0xd1e3f80fbc714540ULL, 0x3fba}},  // j = 60
    {{0xf73da38d9d4a83ebULL, 0x3ffe}, {0xdc1f27ef487c8f34ULL, 0x3fbd}},  // j = 61
    {{0xfa2f045e7832aa72ULL, 0x3ffe}, {0xd5be4f7041fa07d3ULL, 0x3fbd}},  // j = 62
    {{0xfd1a708bbe119b15ULL, 0x3ffe}, {0xd746128b1856dc2bULL, 0xbfbd}},  // j = 63
};

// 2^(k/64).
inline constexpr ExtendedPair kTwoToPoint[64] = {
    {{0x8000000000000000ULL, 0x3fff}, {0x0000000000000000ULL, 0x0000}},  // k = 0
    {{0x8164d1f3bc030773ULL, 0x3fff}, {0xf7caca4f7a29bde9ULL, 0x3fbe}},  // k = 1
    {{0x82cd8698ac2ba1d7ULL, 0x3fff}, {0xf8a91d6d19482ffdULL, 0x3fbd}},  // k = 2
    {{0x843a28c3acde4046ULL, 0x3fff}, {0xd7c976509fe8ac10ULL, 0x3fbc}},  // k = 3
    {{0x85aac367cc487b15ULL, 0x3fff}, {0xe8da91cf7aacf938ULL, 0xbfbd}},  // k = 4
    {{0x871f61969e8d1010ULL, 0x3fff}, {0xe85c9f15ed4aa559ULL, 0x3fbd}},  // k = 5
    {{0x88980e8092da8527ULL, 0x3fff}, {0xbbf1aed9318ceac6ULL, 0x3fbe}},  // k = 6
    {{0x8a14d575496efd9aULL, 0x3fff}, {0x80ca1d92c3680c22ULL, 0x3fbb}},  // k = 7
    {{0x8b95c1e3ea8bd6e7ULL, 0x3fff}, {0x8373af14eb586dfdULL, 0xbfba}},  // k = 8
    {{0x8d1adf5b7e5ba9e6ULL, 0x3fff}, {0x967096d2e37ca594ULL, 0xbfbe}},  // k = 9
    {{0x8ea4398b45cd53c0ULL, 0x3fff}, {0xb70051321e0f5317ULL, 0x3fbd}},  // k = 10
    {{0x9031dc431466b1dcULL, 0x3fff}, {0xeeb02950929d0fc5ULL, 0x3fbe}},  // k = 11
    {{0x91c3d373ab11c336ULL, 0x3fff}, {0xfd6d8e0ae5ac9d82ULL, 0x3fbb}},  // k = 12
    {{0x935a2b2f13e6e92cULL, 0x3fff}, {0xb319afc589b6c463ULL, 0xbfbd}},  // k = 13
    {{0x94f4efa8fef70961ULL, 0x3fff}, {0xba2beb4495477951ULL, 0x3fbd}},  // k = 14
    {{0x96942d3720185a00ULL, 0x3fff}, {0x91d536d07538458aULL, 0x3fbe}},  // k = 15
    {{0x9837f0518db8a96fULL, 0x3fff}, {0x8d5a46305c85ededULL, 0x3fbe}},  // k = 16
    {{0x99e0459320b7fa65ULL, 0x3fff}, {0xde7bc9a65a501a8cULL, 0xbfbc}},  // k = 17
    {{0x9b8d39b9d54e5539ULL, 0x3fff}, {0xbaafd0bab86781c2ULL, 0xbfbe}},  // k = 18
    {{0x9d3ed9a72cffb751ULL, 0x3fff}, {0x86dacc3ebc5993d4ULL, 0xbfbd}},  // k = 19
    {{0x9ef5326091a111aeULL, 0x3fff}, {0xbeddc1ec288c045dULL, 0xbfbe}},  // k = 20
    {{0xa0b0510fb9714fc2ULL, 0x3fff}, {0xc96e3cf6d87ecd4cULL, 0x3fbc}},  // k = 21
    {{0xa27043030c496819ULL, 0x3fff}, {0xc90bf620fe6042b1ULL, 0xbfbe}},  // k = 22
    {{0xa43515ae09e6809eULL, 0x3fff}, {0xd1db4831781e1eecULL, 0x3fbb}},  // k = 23
    {{0xa5fed6a9b15138eaULL, 0x3fff}, {0xe5ebfb10b88380d9ULL, 0x3fbc}},  // k = 24
    {{0xa7cd93b4e965356aULL, 0x3fff}, {0xc2749655f8c11aa2ULL, 0xbfbe}},  // k = 25
    {{0xa9a15ab4ea7c0ef8ULL, 0x3fff}, {0xa83c49d86a63f4e6ULL, 0x3fbe}},  // k = 26
    {{0xab7a39b5a93ed337ULL, 0x3fff}, {0xcb004764eb3c00f3ULL, 0x3fbe}},  // k = 27
    {{0xad583eea42a14ac6ULL, 0x3fff}, {0x93015191eb345d89ULL, 0x3fbe}},  // k = 28
    {{0xaf3b78ad690a4375ULL, 0x3fff}, {0x8367bf8cd132bf35ULL, 0xbfbd}},  // k = 29
    {{0xb123f581d2ac2590ULL, 0x3fff}, {0xf05f902d25bd44e3ULL, 0xbfbe}},  // k = 30
    {{0xb311c412a9112489ULL, 0x3fff}, {0xfb3c5371e6294670ULL, 0x3fbd}},  // k = 31
    {{0xb504f333f9de6484ULL, 0x3fff}, {0xb2fb1366ea957d3eULL, 0x3fbe}},  // k = 32
    {{0xb6fd91e328d17791ULL, 0x3fff}, {0xe2cbe1bbaa834b3fULL, 0x3fba}},  // k = 33
    {{0xb8fbaf4762fb9ee9ULL, 0x3fff}, {0xdc3cbbc2b35b2d0dULL, 0x3fbc}},  // k = 34
    {{0xbaff5ab2133e45fbULL, 0x3fff}, {0xe9aa33a48b270718ULL, 0x3fbe}},  // k = 35
    {{0xbd08a39f580c36bfULL, 0x3fff}, {0xaefdc09325e0a10cULL, 0xbfbe}},  // k = 36
    {{0xbf1799b67a731083ULL, 0x3fff}, {0xbf517aa1a07a3d7bULL, 0xbfbc}},  // k = 37
    {{0xc12c4cca66709456ULL, 0x3fff}, {0xf88afab34a010f6bULL, 0x3fbe}},  // k = 38
    {{0xc346ccda24976407ULL, 0x3fff}, {0x83b21584a2e0e90aULL, 0x3fbd}},  // k = 39
    {{0xc5672a115506daddULL, 0x3fff}, {0xf8ab432593767cdeULL, 0x3fbd}},  // k = 40
    {{0xc78d74c8abb9b15dULL, 0x3fff}, {0xfb17471a24ff6207ULL, 0xbfbd}},  // k = 41
    {{0xc9b9bd866e2f27a3ULL, 0x3fff}, {0xfe3c0dabf5dd2d04ULL, 0xbfbe}},  // k = 42
    {{0xcbec14fef2727c5dULL, 0x3fff}, {0xb6f8370ba1409231ULL, 0xbfbb}},  // k = 43
    {{0xce248c151f8480e4ULL, 0x3fff}, {0xee53e3835069c895ULL, 0xbfbc}},  // k = 44
    {{0xd06333daef2b2595ULL, 0x3fff}, {0xa4ae8e6a996cabf8ULL, 0xbfbd}},  // k = 45
    {{0xd2a81d91f12ae45aULL, 0x3fff}, {0x912472be1ef20143ULL, 0x3fbc}},  // k = 46
    {{0xd4f35aabcfedfa1fULL, 0x3fff}, {0xb243bdff4c4c58b5ULL, 0x3fbe}},  // k = 47
    {{0xd744fccad69d6af4ULL, 0x3fff}, {0xe69a2ee640b4ff78ULL, 0x3fbd}},  // k = 48
    {{0xd99d15c278afd7b6ULL, 0x3fff}, {0xbc6109ae0f6a2a20ULL, 0xbfb8}},  // k = 49
    {{0xdbfbb797daf23755ULL, 0x3fff}, {0xf610356a78a6a991ULL, 0x3fbd}},  // k = 50
    {{0xde60f4825e0e9124ULL, 0x3fff}, {0x8be174985ee65e9cULL, 0xbfbd}},  // k = 51
    {{0xe0ccdeec2a94e111ULL, 0x3fff}, {0xcb12a091ba667944ULL, 0x3fba}},  // k = 52
    {{0xe33f8972be8a5a51ULL, 0x3fff}, {0x9bfe90795980eecfULL, 0x3fbb}},  // k = 53
    {{0xe5b906e77c8348a8ULL, 0x3fff}, {0xf2f47a5276dd8765ULL, 0x3fbc}},  // k = 54
    {{0xe8396a503c4bdc68ULL, 0x3fff}, {0xf22f21a158e18fbcULL, 0x3fbe}},  // k = 55
    {{0xeac0c6e7dd24392fULL, 0x3fff}, {0xbf4a29323e46ac15ULL, 0xbfbd}},  // k = 56
    {{0xed4f301ed9942b84ULL, 0x3fff}, {0xc01a5b6d4c97f624ULL, 0x3fbe}},  // k = 57
    {{0xefe4b99bdcdaf5cbULL, 0x3fff}, {0x8cac39ed291b7226ULL, 0x3fbe}},  // k = 58
    {{0xf281773c59ffb13aULL, 0x3fff}, {0xbb3fab19b85c2da7ULL, 0xbfbc}},  // k = 59
    {{0xf5257d152486cc2cULL, 0x3fff}, {0xf73a18f5db301f87ULL, 0x3fbe}},  // k = 60
    {{0xf7d0df730ad13bb9ULL, 0x3fff}, {0xb795b494f8248a8bULL, 0xbfb8}},  // k = 61
    {{0xfa83b2db722a033aULL, 0x3fff}, {0xf84b762862baff99ULL, 0x3fbe}},  // k = 62
    {{0xfd3e0c0cf486c175ULL, 0x3fff}, {0xf5818b4d9c3e23faULL, 0xbfbe}},  // k = 63
};

inline constexpr ExtendedPair kTwoOverLn2 = {{0xb8aa3b295c17f0bcULL, 0x4000}, {0x82f0025f2dc582eeULL, 0xbfbf}};
inline constexpr ExtendedPair kLn2 = {{0xb17217f7d1cf79acULL, 0x3ffe}, {0xd871319ff0342543ULL, 0xbfbc}};

// 1/3, 1/5, 1/7, 1/9, 1/11.
inline constexpr ExtendedBits kAtanhCoefficients[5] = {
    {0xaaaaaaaaaaaaaaabULL, 0x3ffd},
    {0xcccccccccccccccdULL, 0x3ffc},
    {0x9249249249249249ULL, 0x3ffc},
    {0xe38e38e38e38e38eULL, 0x3ffb},
    {0xba2e8ba2e8ba2e8cULL, 0x3ffb},
};
// 1/2!, 1/3!, ..., 1/8!.
inline constexpr ExtendedBits kExpCoefficients[7] = {
    {0x8000000000000000ULL, 0x3ffe},
    {0xaaaaaaaaaaaaaaabULL, 0x3ffc},
    {0xaaaaaaaaaaaaaaabULL, 0x3ffa},
    {0x8888888888888889ULL, 0x3ff8},
    {0xb60b60b60b60b60bULL, 0x3ff5},
    {0xd00d00d00d00d00dULL, 0x3ff2},
    {0xd00d00d00d00d00dULL, 0x3fef},
};
// clang-format on

}  // namespace orifice::detail
