// SPDX-License-Identifier: MIT
// Written by tools/power_tables.py; do not edit.
#pragma once

#include <cstdint>

namespace orifice::detail {

// An unsigned 128-bit fixed-point constant, its high word first.
struct FixedWords {
  std::uint64_t high;
  std::uint64_t low;
};

// clang-format off
// R_j and -log2(R_j / 2^16) x 2^112.
struct ReciprocalPoint {
  std::uint32_t reciprocal;
  FixedWords log2OfInverse;
};
inline constexpr ReciprocalPoint kReciprocalPoints[128] = {
    {65281, {0x000001709ad58335ULL, 0x2d66b8689abcfbafULL}},  // j = 0
    {64777, {0x0000044d655203f1ULL, 0xe6435f83815eac69ULL}},  // j = 1
    {64281, {0x0000072424988f84ULL, 0x7d6a3898f6e66d90ULL}},  // j = 2
    {63792, {0x000009f624dfe13bULL, 0xd5865c1c010cfb55ULL}},  // j = 3
    {63310, {0x00000cc33f197770ULL, 0x505f651802e687e3ULL}},  // j = 4
    {62836, {0x00000f89ca86eb0eULL, 0xa55577660787a5aeULL}},  // j = 5
    {62369, {0x0000124b1a924042ULL, 0x6c0c04909b7131bbULL}},  // j = 6
    {61909, {0x0000150706c29903ULL, 0x2ef09dd1001a6668ULL}},  // j = 7
    {61455, {0x000017bef0080d19ULL, 0x8c9ead3421f211ebULL}},  // j = 8
    {61008, {0x00001a7128f47ca2ULL, 0x69b11d8e8161219eULL}},  // j = 9
    {60568, {0x00001d1d87c3ec9fULL, 0x6ec864227035b23cULL}},  // j = 10
    {60133, {0x00001fc7075022dcULL, 0x3af11f0e5fc98581ULL}},  // j = 11
    {59705, {0x0000226a638cd411ULL, 0xfcedae64791ac19dULL}},  // j = 12
    {59283, {0x0000250909cf2372ULL, 0x34bc045a3b49498aULL}},  // j = 13
    {58867, {0x000027a2d76c4a43ULL, 0x2db029c8ed097689ULL}},  // j = 14
    {58457, {0x00002a37a95ccc39ULL, 0x2968c46a9fa65e5fULL}},  // j = 15
    {58053, {0x00002cc75c3f5c35ULL, 0xfa0ebbfa0b8e46dcULL}},  // j = 16
    {57654, {0x00002f53702d667fULL, 0xdecc1c3cc612c810ULL}},  // j = 17
    {57260, {0x000031dbc9c04ea1ULL, 0x57757c6f8c75d43dULL}},  // j = 18
    {56872, {0x0000345ea3a657f8ULL, 0x933b1907d20cea3bULL}},  // j = 19
    {56489, {0x000036dd85a82420ULL, 0xccc03c2ac8d61680ULL}},  // j = 20
    {56111, {0x00003958536cd8a4ULL, 0x278208ac24fa8769ULL}},  // j = 21
    {55738, {0x00003bcef04f2fc2ULL, 0x03038a39674c423aULL}},  // j = 22
    {55370, {0x00003e413f5f59c5ULL, 0xa71cb95547a9ecd3ULL}},  // j = 23
    {55007, {0x000040af23650006ULL, 0x81f015e3dc071040ULL}},  // j = 24
    {54649, {0x000043187ee16a3dULL, 0x5dc45efb769b201bULL}},  // j = 25
    {54295, {0x0000457ef1dc16d1ULL, 0xd749b0dbff1c56b6ULL}},  // j = 26
    {53946, {0x000047e0a648af1fULL, 0xaa627d7ffc43a84eULL}},  // j = 27
    {53601, {0x00004a3f416fe61aULL, 0x2449c44548d8bf74ULL}},  // j = 28
    {53261, {0x00004c98e6ff0117ULL, 0xe1cdfb14f37225b3ULL}},  // j = 29
    {52925, {0x00004eef41868f85ULL, 0x6fb7b6cd108504f7ULL}},  // j = 30
    {52593, {0x000051423aaca6a8ULL, 0xd90660e87f2453c8ULL}},  // j = 31
    {52265, {0x00005391bbdcb5f7ULL, 0xfdb62b26f473d7abULL}},  // j = 32
    {51942, {0x000055dbdc4a55d2ULL, 0x6049b3bc023998ebULL}},  // j = 33
    {51622, {0x00005824260877eaULL, 0x3c8ad4dffce061dcULL}},  // j = 34
    {51306, {0x00005a68b2bf4554ULL, 0x398d822a9d37aaccULL}},  // j = 35
    {50995, {0x00005ca790568938ULL, 0x3464facb91f74d5dULL}},  // j = 36
    {50686, {0x00005ee637190365ULL, 0xf3c55dcb65573a68ULL}},  // j = 37
    {50382, {0x0000611eff3cae6dULL, 0x94d1de3067f8ae85ULL}},  // j = 38
    {50081, {0x000063558eaaa2faULL, 0xb9b0ab82c01e909bULL}},  // j = 39
    {49784, {0x00006587ef9f40e3ULL, 0x2e85161101fd6460ULL}},  // j = 40
    {49490, {0x000067b7f2c3853eULL, 0xd6b13b7460618e2cULL}},  // j = 41
    {49200, {0x000069e39c312719ULL, 0xa70fe14d08e7afe6ULL}},  // j = 42
    {48913, {0x00006c0cc1fb5910ULL, 0xe670e4b479daaa1bULL}},  // j = 43
    {48630, {0x00006e31621ddec3ULL, 0x0c698bef3050f3efULL}},  // j = 44
    {48349, {0x000070554cb6ff61ULL, 0x07d525f2ff6494f9ULL}},  // j = 45
    {48072, {0x000072748ad0479dULL, 0x611c3fcda037840aULL}},  // j = 46
    {47798, {0x00007490fd5d4590ULL, 0x2d36b607dd24a8c5ULL}},  // j = 47
    {47528, {0x000076a89628fb1fULL, 0xc8549f3e9cd50bf9ULL}},  // j = 48
    {47260, {0x000078bf3bc482d9ULL, 0x0b6d5146c7c55af7ULL}},  // j = 49
    {46995, {0x00007ad2e29099e6ULL, 0x44b202ad87cc2cbfULL}},  // j = 50
    {46733, {0x00007ce3792ac463ULL, 0xa73840c258dbf75eULL}},  // j = 51
    {46474, {0x00007ef0ee0bce16ULL, 0x0c07939ebab7d8f9ULL}},  // j = 52
    {46218, {0x000080fb2f88b3ffULL, 0xd9d697798fa800a0ULL}},  // j = 53
    {45965, {0x000083022bd39a87ULL, 0x1756738ec6e775e2ULL}},  // j = 54
    {45714, {0x00008507e274da9cULL, 0xb8364b195195d021ULL}},  // j = 55
    {45467, {0x00008708214c3eaeULL, 0xa1d41083171fa72bULL}},  // j = 56
    {45222, {0x00008906fbfb0155ULL, 0x33ef0482d9f9b390ULL}},  // j = 57
    {44979, {0x00008b0468d5e069ULL, 0xfaef60d51f1c71b1ULL}},  // j = 58
    {44739, {0x00008cfe4110b685ULL, 0xf31f68a9e069937fULL}},  // j = 59
    {44502, {0x00008ef4721a605eULL, 0x893b5868c4762096ULL}},  // j = 60
    {44267, {0x000090e90c0c4ecbULL, 0xd7f1f07312d48385ULL}},  // j = 61
    {44035, {0x000092d9df179eceULL, 0xa34afb9af6454934ULL}},  // j = 62
    {43805, {0x000094c900e03a86ULL, 0xeb8967f5c549fe6cULL}},  // j = 63
    {43577, {0x000096b66708fba1ULL, 0x46f1e2c2a1496e15ULL}},  // j = 64
    {43352, {0x0000989fd8c63633ULL, 0x269be6e50901664dULL}},  // j = 65
    {43129, {0x00009a87741147dfULL, 0xbd579596275ad589ULL}},  // j = 66
    {42908, {0x00009c6d2e3be564ULL, 0x87ce357f5ed133afULL}},  // j = 67
    {42690, {0x00009e4ec581b8a9ULL, 0xcdf6d5df9b539922ULL}},  // j = 68
    {42474, {0x0000a02e603729baULL, 0xbb9cef3df7303135ULL}},  // j = 69
    {42260, {0x0000a20bf360ef3dULL, 0x653061b72edf0f93ULL}},  // j = 70
    {42048, {0x0000a3e773ebaa4bULL, 0x8ac51ba0be1d2b96ULL}},  // j = 71
    {41838, {0x0000a5c0d6ac3849ULL, 0x8618a1d656bf876dULL}},  // j = 72
    {41631, {0x0000a795caf6f8b7ULL, 0xed8eb4d7bbb4ebc7ULL}},  // j = 73
    {41425, {0x0000a96acd60412dULL, 0x320bff6b5e8d39a3ULL}},  // j = 74
    {41222, {0x0000ab3b44c4e362ULL, 0x10df2ac3689f3676ULL}},  // j = 75
    {41020, {0x0000ad0bb915e0b5ULL, 0x61681602ed3581f1ULL}},  // j = 76
    {40820, {0x0000aed9d66d58e0ULL, 0xb7e1168d1149e2caULL}},  // j = 77
    {40623, {0x0000b0a33d433e94ULL, 0xcbd6e2a1d647a561ULL}},  // j = 78
    {40427, {0x0000b26c869a2e4cULL, 0x532664d82331d46fULL}},  // j = 79
    {40233, {0x0000b43355a4a96eULL, 0x140c44938faa67e5ULL}},  // j = 80
    {40041, {0x0000b5f79e73bf62ULL, 0xebb0c7fcbb99dc95ULL}},  // j = 81
    {39851, {0x0000b7b95505114bULL, 0x09ee808c1b6c46f3ULL}},  // j = 82
    {39662, {0x0000b97acf85bbb7ULL, 0xbaa3f42ffded38f6ULL}},  // j = 83
    {39476, {0x0000bb3740298efeULL, 0x19a49e64a5388777ULL}},  // j = 84
    {39291, {0x0000bcf3621dfdfaULL, 0x53f3bc29472e3bbeULL}},  // j = 85
    {39108, {0x0000beacc6d2e412ULL, 0x0edde94230eb1f86ULL}},  // j = 86
    {38926, {0x0000c065cfb5b75fULL, 0xa945bdb17cd0c1e9ULL}},  // j = 87
    {38746, {0x0000c21c084e13b7ULL, 0x86756073e2237245ULL}},  // j = 88
    {38568, {0x0000c3cf6418ecd5ULL, 0x95745246dffa5c58ULL}},  // j = 89
    {38392, {0x0000c57fd683c3caULL, 0xf0386c9670f50089ULL}},  // j = 90
    {38217, {0x0000c72fcc42a333ULL, 0x4894034bf6781805ULL}},  // j = 91
    {38044, {0x0000c8dcc50f556aULL, 0xa4287162001a2438ULL}},  // j = 92
    {37872, {0x0000ca893341d425ULL, 0xddb0ac4423cc2e54ULL}},  // j = 93
    {37702, {0x0000cc3290afbea4ULL, 0x98ceb30483236b10ULL}},  // j = 94
    {37533, {0x0000cddb555725b8ULL, 0xbb3767809c4befb3ULL}},  // j = 95
    {37366, {0x0000cf80f5297ffcULL, 0x9093bafa83c8ead0ULL}},  // j = 96
    {37200, {0x0000d125edcc87f9ULL, 0x8b1d0976f67a902eULL}},  // j = 97
    {37036, {0x0000d2c7ad4e55feULL, 0xdd8b422543eefd92ULL}},  // j = 98
    {36873, {0x0000d468b6fd45b1ULL, 0x30f831d8ebe5421fULL}},  // j = 99
    {36712, {0x0000d6067305aa7aULL, 0xbd91ebfc8723520fULL}},  // j = 100
    {36552, {0x0000d7a36a5ed76fULL, 0x7995a81d6b0cd47eULL}},  // j = 101
    {36393, {0x0000d93f9868fc99ULL, 0xfd416906abe3d759ULL}},  // j = 102
    {36236, {0x0000dad85c7f5c48ULL, 0xe6d33e04168f963eULL}},  // j = 103
    {36080, {0x0000dc7048198bb6ULL, 0x1eafab0f90ad97ddULL}},  // j = 104
    {35926, {0x0000de04b4b39126ULL, 0x5d044e6783f84925ULL}},  // j = 105
    {35772, {0x0000df9ade0f3545ULL, 0x859272290c4b014bULL}},  // j = 106
    {35620, {0x0000e12d78f04918ULL, 0x1aeef243be2dec1aULL}},  // j = 107
    {35470, {0x0000e2bc77c0c326ULL, 0x2c7176adc53331caULL}},  // j = 108
    {35320, {0x0000e44d277034f9ULL, 0xb2336d44aeba6768ULL}},  // j = 109
    {35172, {0x0000e5da2b4b7ac3ULL, 0xbee238030ae41c26ULL}},  // j = 110
    {35026, {0x0000e763759afc2aULL, 0xd00c9129e9ebe681ULL}},  // j = 111
    {34880, {0x0000e8ee64789415ULL, 0x7a036639e539f3deULL}},  // j = 112
    {34735, {0x0000ea784294492aULL, 0xe53fe0c56d08d212ULL}},  // j = 113
    {34592, {0x0000ebfe4f049faaULL, 0x5e1e44a81c3e80daULL}},  // j = 114
    {34450, {0x0000ed833a7ceaa2ULL, 0xab6d14042cf3e2b5ULL}},  // j = 115
    {34309, {0x0000ef06ffb4b030ULL, 0x2944f5e696c73b43ULL}},  // j = 116
    {34169, {0x0000f08999594b75ULL, 0x05f171fd4f628b7cULL}},  // j = 117
    {34031, {0x0000f2083acc6458ULL, 0x61750c1c2713b4c8ULL}},  // j = 118
    {33893, {0x0000f3886a450bbcULL, 0x2fdb73ca367b1bf8ULL}},  // j = 119
    {33757, {0x0000f50490ee2859ULL, 0x84744e00c8c4b962ULL}},  // j = 120
    {33622, {0x0000f67f708d3673ULL, 0xae50b3970b536b83ULL}},  // j = 121
    {33487, {0x0000f7fbd666a03bULL, 0xa485a3d415bcf316ULL}},  // j = 122
    {33354, {0x0000f9741a3907c3ULL, 0x80407e801ac1d92fULL}},  // j = 123
    {33222, {0x0000faeb0654925dULL, 0x4b763dfa119d1d06ULL}},  // j = 124
    {33091, {0x0000fc609517967cULL, 0xbcf3ce1b876c9af2ULL}},  // j = 125
    {32961, {0x0000fdd4c0d751c4ULL, 0xc36e625ef4a26145ULL}},  // j = 126
    {32832, {0x0000ff4783e007acULL, 0x54d9ce2b9892e27fULL}},  // j = 127
};

// 2^(k/64) x 2^127.
inline constexpr FixedWords kTwoToPoint[64] = {
    {0x8000000000000000ULL, 0x0000000000000000ULL},  // k = 0
    {0x8164d1f3bc030773ULL, 0x7be56527bd14def5ULL},  // k = 1
    {0x82cd8698ac2ba1d7ULL, 0x3e2a475b46520bffULL},  // k = 2
    {0x843a28c3acde4046ULL, 0x1af92eca13fd1582ULL},  // k = 3
    {0x85aac367cc487b14ULL, 0xc5c95b8c2154c1b2ULL},  // k = 4
    {0x871f61969e8d1010ULL, 0x3a1727c57b52a956ULL},  // k = 5
    {0x88980e8092da8527ULL, 0x5df8d76c98c67563ULL},  // k = 6
    {0x8a14d575496efd9aULL, 0x080ca1d92c3680c2ULL},  // k = 7
    {0x8b95c1e3ea8bd6e6ULL, 0xfbe4628758a53c90ULL},  // k = 8
    {0x8d1adf5b7e5ba9e5ULL, 0xb4c7b4968e41ad36ULL},  // k = 9
    {0x8ea4398b45cd53c0ULL, 0x2dc0144c8783d4c6ULL},  // k = 10
    {0x9031dc431466b1dcULL, 0x775814a8494e87e2ULL},  // k = 11
    {0x91c3d373ab11c336ULL, 0x0fd6d8e0ae5ac9d8ULL},  // k = 12
    {0x935a2b2f13e6e92bULL, 0xd339940e9d924ee7ULL},  // k = 13
    {0x94f4efa8fef70961ULL, 0x2e8afad12551de54ULL},  // k = 14
    {0x96942d3720185a00ULL, 0x48ea9b683a9c22c5ULL},  // k = 15
    {0x9837f0518db8a96fULL, 0x46ad23182e42f6f6ULL},  // k = 16
    {0x99e0459320b7fa64ULL, 0xe43086cb34b5fcafULL},  // k = 17
    {0x9b8d39b9d54e5538ULL, 0xa2a817a2a3cc3f1fULL},  // k = 18
    {0x9d3ed9a72cffb750ULL, 0xde494cf050e99b0bULL},  // k = 19
    {0x9ef5326091a111adULL, 0xa0911f09ebb9fdd1ULL},  // k = 20
    {0xa0b0510fb9714fc2ULL, 0x192dc79edb0fd9a9ULL},  // k = 21
    {0xa27043030c496818ULL, 0x9b7a04ef80cfdea8ULL},  // k = 22
    {0xa43515ae09e6809eULL, 0x0d1db4831781e1efULL},  // k = 23
    {0xa5fed6a9b15138eaULL, 0x1cbd7f621710701bULL},  // k = 24
    {0xa7cd93b4e9653569ULL, 0x9ec5b4d5039f72afULL},  // k = 25
    {0xa9a15ab4ea7c0ef8ULL, 0x541e24ec3531fa73ULL},  // k = 26
    {0xab7a39b5a93ed337ULL, 0x658023b2759e0079ULL},  // k = 27
    {0xad583eea42a14ac6ULL, 0x4980a8c8f59a2ec4ULL},  // k = 28
    {0xaf3b78ad690a4374ULL, 0xdf26101ccbb35033ULL},  // k = 29
    {0xb123f581d2ac258fULL, 0x87d037e96d215d8eULL},  // k = 30
    {0xb311c412a9112489ULL, 0x3ecf14dc798a519cULL},  // k = 31
    {0xb504f333f9de6484ULL, 0x597d89b3754abe9fULL},  // k = 32
    {0xb6fd91e328d17791ULL, 0x07165f0ddd541a5aULL},  // k = 33
    {0xb8fbaf4762fb9ee9ULL, 0x1b879778566b65a2ULL},  // k = 34
    {0xbaff5ab2133e45fbULL, 0x74d519d24593838cULL},  // k = 35
    {0xbd08a39f580c36beULL, 0xa8811fb66d0faf7aULL},  // k = 36
    {0xbf1799b67a731082ULL, 0xe815d0abcbf0b851ULL},  // k = 37
    {0xc12c4cca66709456ULL, 0x7c457d59a50087b5ULL},  // k = 38
    {0xc346ccda24976407ULL, 0x20ec856128b83a42ULL},  // k = 39
    {0xc5672a115506daddULL, 0x3e2ad0c964dd9f37ULL},  // k = 40
    {0xc78d74c8abb9b15cULL, 0xc13a2e3976c0277eULL},  // k = 41
    {0xc9b9bd866e2f27a2ULL, 0x80e1f92a0511697eULL},  // k = 42
    {0xcbec14fef2727c5cULL, 0xf4907c8f45ebf6ddULL},  // k = 43
    {0xce248c151f8480e3ULL, 0xe235838f95f2c6edULL},  // k = 44
    {0xd06333daef2b2594ULL, 0xd6d45c6559a4d502ULL},  // k = 45
    {0xd2a81d91f12ae45aULL, 0x12248e57c3de4028ULL},  // k = 46
    {0xd4f35aabcfedfa1fULL, 0x5921deffa6262c5bULL},  // k = 47
    {0xd744fccad69d6af4ULL, 0x39a68bb9902d3fdeULL},  // k = 48
    {0xd99d15c278afd7b5ULL, 0xfe873deca3e12bacULL},  // k = 49
    {0xdbfbb797daf23755ULL, 0x3d840d5a9e29aa64ULL},  // k = 50
    {0xde60f4825e0e9123ULL, 0xdd07a2d9e8466859ULL},  // k = 51
    {0xe0ccdeec2a94e111ULL, 0x065895048dd333caULL},  // k = 52
    {0xe33f8972be8a5a51ULL, 0x09bfe90795980eedULL},  // k = 53
    {0xe5b906e77c8348a8ULL, 0x1e5e8f4a4edbb0edULL},  // k = 54
    {0xe8396a503c4bdc68ULL, 0x791790d0ac70c7deULL},  // k = 55
    {0xeac0c6e7dd24392eULL, 0xd02d75b3706e54fbULL},  // k = 56
    {0xed4f301ed9942b84ULL, 0x600d2db6a64bfb12ULL},  // k = 57
    {0xefe4b99bdcdaf5cbULL, 0x46561cf6948db913ULL},  // k = 58
    {0xf281773c59ffb139ULL, 0xe8980a9cc8f47a4bULL},  // k = 59
    {0xf5257d152486cc2cULL, 0x7b9d0c7aed980fc3ULL},  // k = 60
    {0xf7d0df730ad13bb8ULL, 0xfe90d496d60fb6ebULL},  // k = 61
    {0xfa83b2db722a033aULL, 0x7c25bb14315d7fcdULL},  // k = 62
    {0xfd3e0c0cf486c174ULL, 0x853f3a5931e0ee03ULL},  // k = 63
};

inline constexpr FixedWords kLog2OfE = {0x5c551d94ae0bf85dULL, 0xdf43ff68348e9f44ULL};  // x 2^126
inline constexpr FixedWords kLn2 = {0xb17217f7d1cf79abULL, 0xc9e3b39803f2f6afULL};  // x 2^128
// clang-format on

}  // namespace orifice::detail
